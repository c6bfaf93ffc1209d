/*
 * Holds the editor's clip and display state, and notifies after each change. Replacing or dropping
 * the clip also raises isClipChanged, while followRecords swaps the record silently.
 */
#include "data/providers/clip_editor_provider.h"

void ClipEditorProvider::setClip(ClipRef value) {
    clip = std::move(value);
    isClipChanged = true;
    notifyListeners();
}

void ClipEditorProvider::setClipMethodToInitial() {
    clip.reset();
    isClipChanged = true;
    notifyListeners();
}

void ClipEditorProvider::setClipHide(bool value) {
    isClipHidden = value;
    notifyListeners();
}

void ClipEditorProvider::setIsUnlockedClipText(const QString &text) {
    unlockedClipText = text;
    notifyListeners();
}

void ClipEditorProvider::refreshEditor(bool) {
    notifyListeners();
}

void ClipEditorProvider::followRecords(const QList<ClipRef> &records) {
    // Without this check a clip with no id would match the first record that has none either.
    if (!clip || !clip->id) return;
    for (const ClipRef &record : records) {
        if (record && record != clip && record->id == clip->id) {
            clip = record;
            notifyListeners();
            return;
        }
    }
}
