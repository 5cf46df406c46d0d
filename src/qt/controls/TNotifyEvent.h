#pragma once

#include <functional>

class QObject;

// An event handler called with the object that raised the event.
using TNotifyEvent = std::function<void(QObject* sender)>;
