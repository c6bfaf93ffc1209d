#pragma once

#include "models/api_data_response.h"
#include "models/change_password_request.h"
#include "models/model_auth_request.h"
#include "models/model_clip_details.h"
#include "models/model_device_details.h"
#include "services/request_pipeline.h"

#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <optional>

// The REST operations of the account, the clips and the devices. Each returns the service's
// envelope, or the empty response when none was decoded; none ever throws. Each shows its own
// notices ("No Internet", the service's message, the unauthorised texts); callers add their
// success notices.
class APIService {
  public:
    // Account
    static QCoro::Task<APIDataResponse> signIn(ModelAuthRequest request);
    static QCoro::Task<APIDataResponse> signUp(ModelAuthRequest request);
    // mode 0 verifies a new address, 1 resets a password, 2 confirms deleting the account.
    static QCoro::Task<APIDataResponse> resendVerificationCode(QString email, int mode);
    static QCoro::Task<APIDataResponse> verifyEmail(QString email, QString code);
    static QCoro::Task<APIDataResponse> resetPassword(ChangePasswordRequest request);
    // Sends nothing while no access token is stored.
    static QCoro::Task<APIDataResponse> verifyAccessToken();
    // The same check sent at once, its answer acted on only when taken with
    // verifyAccessToken(check): the start sends it beside the update check.
    using TokenCheck = RequestPipeline::SentAhead;
    static TokenCheck sendTokenCheck();
    static QCoro::Task<APIDataResponse> verifyAccessToken(TokenCheck check);

    // Clips
    // action "add" uploads a new clip; any other action ("edit") changes a stored one.
    static QCoro::Task<APIDataResponse> clipController(ModelClipDetails clip, QString action);
    // A new clip, as clipController(clip, "add"), telling also whether the service answered;
    // quietWhenUnreachable leaves "No Internet" and the fault alert to the caller.
    struct ClipUpload {
        APIDataResponse response;
        bool reached = false;
        int status = 0;
        // Sent, but the answer was lost: the service may hold the clip.
        bool mayHaveArrived = false;

        enum class Outcome {
            // The service stored the clip.
            Taken,
            // The service refused this clip for good (a "Fail" envelope, a client error).
            Refused,
            // Not stored: no service, or passing trouble (5xx, 408, 429) or a refused session.
            NotTaken,
            // Perhaps stored: look before sending it again.
            Unknown,
        };
        Outcome outcome() const;
    };
    static QCoro::Task<ClipUpload> uploadClip(ModelClipDetails clip, bool quietWhenUnreachable);
    // The clips of this PC whose text is exactly `text`, among the first page of clips that
    // contain it, newest first; nothing is shown whatever happens. `answered` is false when the
    // service could not be asked.
    struct CopyLookup {
        bool answered = false;
        QList<ModelClipDetails> clips;
    };
    static QCoro::Task<CopyLookup> findCopiesOfThisPc(QString text);
    // The number of the clip an upload's answer holds, if it holds one.
    static std::optional<qint64> storedClipOf(const APIDataResponse &response);
    // Ten clips of page nextPage (from 0) whose text contains search ("" for all).
    static QCoro::Task<APIDataResponse> getClips(int nextPage, QString search);
    static QCoro::Task<APIDataResponse> getFavouritesClips(int nextPage, QString search);
    // The first page of all clips without a search, asked for quietly while the session is being
    // confirmed, so that the main frame's list finds it on its way instead of asking after the
    // checks: no notice, no fault report, no reaction to a refusal. Nothing unless it came back
    // whole (the list then asks as usual, with the usual notices).
    using FirstPage = QCoro::Task<std::optional<APIDataResponse>>;
    static FirstPage firstPageAhead();
    // The clips of a page's answer, in its order; none when it holds no list. Throws when a
    // record cannot be read.
    static QList<ClipRef> clipsOf(const APIDataResponse &response);
    // The hidden text of a locked clip; the typed password goes only in "PasswordToken".
    static QCoro::Task<APIDataResponse> viewLockedClip(QString password, qint64 id);
    // Toggles the favourite mark.
    static QCoro::Task<APIDataResponse> markClipAsFavorite(qint64 id);
    static QCoro::Task<APIDataResponse> deleteClip(qint64 id);
    static QCoro::Task<APIDataResponse> clearClips();
    static QCoro::Task<APIDataResponse> getStatistic();

    // Devices: these run from the sign-in page too, before any session exists, so they identify
    // the account by its address (the signed-in user's when none is given).
    static QCoro::Task<APIDataResponse>
    getLinkedDevices(std::optional<QString> email = std::nullopt);
    static QCoro::Task<APIDataResponse> unlinkDevice(ModelDeviceDetails device);
};
