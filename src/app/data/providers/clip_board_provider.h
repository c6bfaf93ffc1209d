#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_clip_details.h"

#include <QList>

// The lists of all clips and of favourites, kept up to date by paging and real-time events.
// A clip listed in both lists is the same record.
class ClipBoardProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;

    QList<ClipRef> allClips;
    QList<ClipRef> favClips;
};
