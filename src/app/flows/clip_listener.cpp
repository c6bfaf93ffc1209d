#include "flows/clip_listener.h"

#include "core/logging.h"
#include "data/providers/clip_board_provider.h"
#include "services/exception_sending_service.h"

void ClipListener::handle(ClipBoardProvider &clips, qint64 signedInUserId,
                          const nlohmann::ordered_json &payload) {
    try {
        const ModelClipDetails clip = ModelClipDetails::fromJsonFromCapLetters(payload);
        if (clip.userId && *clip.userId != signedInUserId) {
            // A socket left registered for an earlier account, or a service that sent to the
            // wrong room: either way not this user's clips.
            qCInfo(lcSync) << "skipped a Cliplistener event for another user";
            return;
        }
        const QString action = clip.action.value_or(QString());
        qCDebug(lcSync).noquote() << "Cliplistener event:" << action << "clip"
                                  << clip.id.value_or(0);
        if (action == QStringLiteral("Add"))
            clips.addNewClip(std::make_shared<ModelClipDetails>(clip));
        else if (action == QStringLiteral("Edit"))
            clips.updateClip(clip);
        else if (action == QStringLiteral("Delete"))
            clips.deleteClip(clip);
        else if (action == QStringLiteral("ClearAll"))
            clips.clearAllClips();
        else if (action == QStringLiteral("Pin"))
            clips.pinClip(clip);
        else
            qCInfo(lcSync) << "Unknown Action";
    } catch (const std::exception &error) {
        // Events keep coming: an alert per faulty event would bury the user.
        qCWarning(lcSync).noquote() << "fault in Cliplistener:" << error.what();
        ExceptionSendingService::report(QStringLiteral("Cliplistener"),
                                        QString::fromUtf8(error.what()));
    }
}
