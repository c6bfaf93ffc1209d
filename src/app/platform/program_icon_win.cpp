#include "platform/program_icon.h"

#include <QImage>
#include <QPixmap>

#include <windows.h>

QIcon ProgramIcon::load() {
    QIcon icon;
    // The sizes Windows asks for at 100 % to 200 %, and the large one for the switcher.
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        auto *handle =
            static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101),
                                          IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        if (!handle) continue;
        icon.addPixmap(QPixmap::fromImage(QImage::fromHICON(handle)));
        DestroyIcon(handle);
    }
    return icon;
}
