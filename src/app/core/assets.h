#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>

// Assets are files in the data folder beside the program (data/assets/...), next to the app
// library itself, so the same lookup works for the program, the tests and the benchmarks.
namespace Assets {
QString dataDirectory();
// "assets/images/logo.png" -> absolute path under the data folder.
QString path(const QString &relative);
// A PNG image under the data folder ("assets/images/logo.png"), read by Qt's own PNG reader:
// nothing asks the image format plug-ins, which would all be loaded to look at the file.
QPixmap pixmap(const QString &relative);
// The pictures drawn from our SVG sources come at two pixels a point ("logo.png") and at one
// ("logo@1x.png"). This reads the smaller one when it holds at least `pixels`: on an ordinary
// screen a quarter of the pixels to decode and to scale.
QPixmap pixmap(const QString &relative, QSize pixels);
// Loads the fonts under data/assets/fonts that the first screens use; returns how many were
// loaded.
int loadFonts();
// Starts loading those fonts on a worker thread, beside the window's own start: fontconfig's
// start and the reading of the files take longer than the rest of the first frame. Nothing may
// measure or draw text until fontsLoaded() has returned, or it would be cached in a fallback font.
void loadFontsBeside();
// Waits for the fonts loadFontsBeside() started (at once once they are in, or if it never ran);
// how many were loaded.
int fontsLoaded();
// A font of `family`, its files read first if start-up left them for later.
QFont font(const QString &family);
} // namespace Assets
