#pragma once

#include "platform/clipboard_watcher.h"

#include <optional>

// Another program's copy read the short way, where the system has one.
//
// On X, Qt's reader asks the copying program for its list of formats, then asks the X server for
// the name of every format in it, one question at a time, and only then for the text: a dozen
// round trips per copy, each one a hand-over between Qt's X thread and the UI thread. Here the
// list and the text are asked for together on a connection of our own, and the answers read
// together: two round trips. On Windows, Qt's reader is direct already.
namespace ClipboardDirectRead {
// The copy, or nothing when this way cannot tell and Qt's reader should be asked: not on X, this
// program holds the clipboard, or the text comes in another encoding or in pieces.
std::optional<ClipboardContent> read();
} // namespace ClipboardDirectRead
