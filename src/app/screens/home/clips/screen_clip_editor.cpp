#include "screens/home/clips/screen_clip_editor.h"

ScreenClipEditor::ScreenClipEditor(QWidget *parent) : QWidget(parent) {}
