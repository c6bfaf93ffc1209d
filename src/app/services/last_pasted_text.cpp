#include "services/last_pasted_text.h"

#include "services/preference_keys.h"
#include "services/preference_store.h"

namespace {
const QString &key = PreferenceKeys::lastPastedText;
}

std::optional<QString> LastPastedText::read() {
    return PreferenceStore::get(key);
}

void LastPastedText::write(const QString &text) {
    PreferenceStore::set(key, text);
}
