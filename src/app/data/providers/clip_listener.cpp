#include "data/providers/clip_listener.h"

#include "core/app_context.h"
#include "core/logging.h"
#include "data/providers/clip_board_provider.h"
#include "services/exception_sending_service.h"

void ClipListener::handle(const nlohmann::ordered_json &payload) {
    try {
        const ModelClipDetails clip = ModelClipDetails::fromJsonFromCapLetters(payload);
        ClipBoardProvider &clips = appContext().clipBoardProvider();
        const QString action = clip.action.value_or(QString());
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
