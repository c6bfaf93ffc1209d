#pragma once

#include "data/providers/change_notifier.h"

// Registered so that screens can subscribe to connectivity; it holds nothing.
class ConnectivityStatus : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;
};
