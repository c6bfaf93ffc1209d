#pragma once

#include "data/providers/change_notifier.h"
#include "models/model_clip_details.h"

// The clip shown in the clip editor and how the editor shows it.
class ClipEditorProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;

    // Absent (null) or a clip; at creation an empty clip record.
    ClipRef clip = std::make_shared<ModelClipDetails>();
    // Set whenever clip is replaced; the editor reloads its fields and clears it itself.
    bool isClipChanged = true;
    bool isClipHidden = false;
    QString unlockedClipText;

    void setClip(ClipRef value);
    void setClipMethodToInitial();
    void setClipHide(bool value);
    void setIsUnlockedClipText(const QString &text);
    // Only asks the editor to redraw; the flag is not kept.
    void refreshEditor(bool flag);
    // The lists were reloaded with new records: the held clip gives way to its reloaded record,
    // when one is among them, without counting as another clip (what the user is typing stays).
    void followRecords(const QList<ClipRef> &records);
};
