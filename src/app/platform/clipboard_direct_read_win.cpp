#include "platform/clipboard_direct_read.h"

// Qt reads the Windows clipboard straight from the system already.
std::optional<ClipboardContent> ClipboardDirectRead::read() {
    return std::nullopt;
}
