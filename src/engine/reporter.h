#pragma once

#include <QByteArray>

#include <functional>

/// Takes a log text from a class that has no signal of its own. It is called in that class's thread.
using Reporter = std::function<void(const QByteArray& text)>;
