#pragma once

#include "platform/base/ListenerList.h"

namespace tiedown {

/// The game's listener lists are the platform's (added under a key, removed by it, the latest
/// registration first; raised in the order added, over the live list).
template <class... Args>
using CallbackList = ListenerList<Args...>;

/// Change of an integer value (the coin balance).
using OnIntVariableChangeDelegate = CallbackList<int>;
/// A plain notification (the level changed).
using OnEmptyDelegate = CallbackList<>;
/// A switched state (a window opened or closed).
using OnChangeState = CallbackList<bool>;

}  // namespace tiedown
