#include "services/last_pasted_text.h"

#include "core/app_context.h"
#include "data/providers/clip_board_provider.h"
#include "services/preference_store.h"

namespace {
const QString key = QStringLiteral("lastPastedText");
}

std::optional<QString> LastPastedText::read() { return PreferenceStore::get(key); }

void LastPastedText::write(const QString &text) { PreferenceStore::set(key, text); }

void Utils::saveLastPastedText(const ModelClipDetails &clip) {
    const QString content = clip.content.value_or(QString());
    LastPastedText::write(content);
    ClipBoardProvider &clips = appContext().clipBoardProvider();
    clips.refreshClips(content);
    ++clips.pasteCount;
}
