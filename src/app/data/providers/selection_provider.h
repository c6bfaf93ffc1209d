#pragma once

#include "data/providers/change_notifier.h"

// Tells the lists that the selected clip changed; the index itself is not kept.
class SelectionProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;

    void setSelectedClipIndex(int) { notifyListeners(); }
};
