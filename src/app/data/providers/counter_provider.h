#pragma once

#include "data/providers/change_notifier.h"

// A tally of clicks on clips and menu rows; nothing shows it, so it never notifies.
class CounterProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;

    int clickedCount = 0;

    void incrementClickedCount() { ++clickedCount; }
};
