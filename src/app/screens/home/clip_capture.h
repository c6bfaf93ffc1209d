#pragma once

#include "models/model_clip_details.h"

#include <QObject>
#include <QCoro/QCoroTask>

// Turning what the user copied into a clip of the account. The main frame and the tray share
// this one implementation with two rule sets:
// - Frame: trims blanks, says "Clip Board is Empty!", shows the progress overlay and alerts
//   through the default alert;
// - Tray: takes the text as it is, stays silent about an empty clipboard, shows no overlay and
//   alerts through the capture flow's own error-only alert.
class ClipCapture : public QObject {
    Q_OBJECT
  public:
    enum class Rules { Frame, Tray };


    explicit ClipCapture(Rules rules, QObject *parent = nullptr);

    // The frame's capture state; "stateChanged" asks the frame to redraw.
    bool autoCopyOn = true;
    bool noNewCopy = true;
    bool isSimilar = false;

    QCoro::Task<> checkClipBoardStatus();
    QCoro::Task<> loadAutoCopyEnabled();
    QCoro::Task<> onClipboardChanged();
    void checkAutoCopyEnabled();
    // The capture step: refuses empty texts and duplicates, then starts the upload.
    QCoro::Task<> _getCopiedText();
    // The upload clip for a text; throws without a signed-in user.
    QCoro::Task<ModelClipDetails> _fillClipObj(QString text);
    QCoro::Task<> CallClipContorllerAPI(QString text);

    // Whether a text equals (trimmed) the trimmed content of a listed clip.
    static bool isSimilarToListedClip(const QString &text);

  signals:
    void stateChanged();

  private:
    void alert(const QString &message);
    Rules m_rules;
};
