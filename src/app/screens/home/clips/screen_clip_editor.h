#pragma once

#include <QWidget>

// The clip editor of the detail pane: writes new clips and edits, copies, favours, locks,
// unlocks and deletes the clip chosen in the lists.
class ScreenClipEditor : public QWidget {
    Q_OBJECT
public:
    explicit ScreenClipEditor(QWidget *parent = nullptr);
};
