#include "services/api_service.h"
#include "models/service_texts.h"

#include "services/request_pipeline.h"
#include "utils/alerts.h"
#include "utils/device_string.h"

using namespace RequestPipeline;
using Json = nlohmann::ordered_json;

namespace {
// findCopiesOfThisPc goes through the same list request, so this also limits how many records it
// can compare.
constexpr int pageSize = 10;

// The anonymous operations of the account pages: the service access token, a fail alert and,
// for a refused token, the splash screen.
Operation anonymous(const char *name, Request request) {
    Operation operation;
    operation.name = QString::fromLatin1(name);
    operation.headers = HeaderSet::Anonymous;
    // The lambda hands out a copy and keeps its own, so calling it again gives the same request.
    operation.request = [request = std::move(request)] { return request; };
    operation.unauthorized = Unauthorized::Splash;
    return operation;
}

// A session operation whose request needs nothing from the session but its headers.
Operation session(const char *name, Request request, Unauthorized unauthorized) {
    // The header set is left at the Operation's default; viewLockedClip replaces it afterwards.
    Operation operation;
    operation.name = QString::fromLatin1(name);
    operation.request = [request = std::move(request)] { return request; };
    operation.unauthorized = unauthorized;
    return operation;
}

Operation clipList(const char *name, const char *path, int nextPage, QString search,
                   Unauthorized unauthorized) {
    // The paging values travel as query text: page 2 with the search "abc" gives nextPage=2,
    // rowCount=10 and value=abc.
    Operation operation = session(name,
                                  Request{"GET",
                                          QString::fromLatin1(path),
                                          {{QStringLiteral("nextPage"), QString::number(nextPage)},
                                           {QStringLiteral("rowCount"), QString::number(pageSize)},
                                           {QStringLiteral("value"), search}},
                                          std::nullopt},
                                  unauthorized);
    // A failed list load raises no alert of its own, so the caller has to show the failure if it
    // matters.
    operation.failAlert = false;
    return operation;
}

// Clip changes addressed by clip number and owner; the service ignores the body, which is an
// empty JSON text.
Operation clipChange(const char *name, const char *method, const char *path, qint64 id,
                     Unauthorized unauthorized) {
    Operation operation;
    operation.name = QString::fromLatin1(name);
    // The user number is read when the pipeline asks for the request, not when the operation is
    // built. method and path are captured as bare pointers, so they must outlive the operation;
    // string literals do.
    operation.request = [method, path, id] {
        return Request{method,
                       QString::fromLatin1(path),
                       {{QStringLiteral("id"), QString::number(id)},
                        {QStringLiteral("userId"), QString::number(sessionUserId())}},
                       Json("")};
    };
    operation.unauthorized = unauthorized;
    return operation;
}
} // namespace

QCoro::Task<APIDataResponse> APIService::signIn(ModelAuthRequest request) {
    Operation operation =
        anonymous("signIn", Request{"POST", QStringLiteral("/Auth/SignIn"), {}, request.toJson()});
    // The sign-in page answers the device limit with the device manager instead.
    operation.unshownMessages = {ServiceTexts::deviceLimit};
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::signUp(ModelAuthRequest request) {
    Operation operation =
        anonymous("signUp", Request{"POST", QStringLiteral("/Auth/SignUp"), {}, request.toJson()});
    // This text is left to the caller, which finds it in the returned envelope; other failure
    // messages still follow the pipeline's usual alert.
    operation.unshownMessages = {ServiceTexts::alreadyRegistered};
    operation.unauthorizedAlert = QStringLiteral("Something went wrong");
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::resendVerificationCode(QString email, int mode) {
    Operation operation = anonymous(
        "resendVerificationCode",
        Request{"PUT",
                QStringLiteral("/Auth/Verification/Resend"),
                {{QStringLiteral("email"), email}, {QStringLiteral("mode"), QString::number(mode)}},
                std::nullopt});
    operation.unshownMessages = {ServiceTexts::alreadyRegistered};
    // The notice depends on the envelope and not just on the HTTP status: an answer that is not a
    // success shows nothing from here.
    operation.onOk = [](const APIDataResponse &result) {
        if (result.isSuccess())
            Utils::showDefaultAlert(QStringLiteral("Verification code was sent successfully!"),
                                    false);
    };
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::verifyEmail(QString email, QString code) {
    return send(anonymous(
        "verifyEmail", Request{"GET",
                               QStringLiteral("/Auth/Verification/Confirm"),
                               {{QStringLiteral("email"), email}, {QStringLiteral("code"), code}},
                               std::nullopt}));
}

QCoro::Task<APIDataResponse> APIService::resetPassword(ChangePasswordRequest request) {
    Operation operation =
        anonymous("resetPassword",
                  Request{"PUT", QStringLiteral("/Auth/Reset/Password"), {}, request.toJson()});
    // The reset runs outside a session: there is nothing to sign out of.
    operation.unauthorized = Unauthorized::AlertOnly;
    operation.unauthorizedAlert = QStringLiteral("Unauthorized!");
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::verifyAccessToken() {
    return verifyAccessToken(sendTokenCheck());
}

APIService::TokenCheck APIService::sendTokenCheck() {
    Operation operation =
        session("verifyAccessToken", Request{"GET", QStringLiteral("/Auth/Verification"), {}, {}},
                Unauthorized::SignOut);
    operation.requiresStoredToken = true;
    operation.failAlert = false;
    return RequestPipeline::sendAhead(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::verifyAccessToken(TokenCheck check) {
    return send(std::move(check));
}

QCoro::Task<APIDataResponse> APIService::clipController(ModelClipDetails clip, QString action) {
    // The comparison is exact and case-sensitive, so "Add" would be sent as a PUT to the update
    // path.
    const bool add = action == QStringLiteral("add");
    Operation operation = session(
        "clipController",
        Request{add ? "POST" : "PUT",
                add ? QStringLiteral("/Clip/Insert") : QStringLiteral("/Clip/Update/Content"),
                {},
                clip.toJson()},
        Unauthorized::DelayedSignOut);
    // The capture flow explains a full locked space in a prompt of its own.
    operation.unshownMessages = {ServiceTexts::lockedSpace};
    return send(std::move(operation));
}

QCoro::Task<APIService::ClipUpload> APIService::uploadClip(ModelClipDetails clip,
                                                           bool quietWhenUnreachable) {
    // Keeps the operation name and the unauthorised reaction of clipController's "add" case, so
    // the two should be changed together.
    Operation operation = session(
        "clipController", Request{"POST", QStringLiteral("/Clip/Insert"), {}, clip.toJson()},
        Unauthorized::DelayedSignOut);
    operation.unshownMessages = {ServiceTexts::lockedSpace};
    operation.quietWhenUnreachable = quietWhenUnreachable;
    // send() returns only the envelope; deliver() also tells whether the service was reached, the
    // HTTP status and whether a lost request may have arrived. outcome() needs all of these.
    RequestPipeline::Delivery delivery = co_await RequestPipeline::deliver(std::move(operation));
    co_return ClipUpload{std::move(delivery.response), delivery.reached, delivery.status,
                         delivery.mayHaveArrived};
}

APIService::ClipUpload::Outcome APIService::ClipUpload::outcome() const {
    // This test comes first because without an answer the status says nothing about the clip. Only
    // a request that may have arrived is in doubt; one that never left can simply be sent again.
    if (!reached) return mayHaveArrived ? Outcome::Unknown : Outcome::NotTaken;
    // These answers say nothing against the clip itself, so it stays worth sending. Without this
    // test a 401 would fall through to Refused and the outbox would drop the copy.
    if (status == 401 || isPassingTrouble(status)) return Outcome::NotTaken;
    // A 200 whose envelope could not be read still came from a service that acted on it.
    if (status == 200 && (response.isSuccess() || !response.status)) return Outcome::Taken;
    // What is left is a readable 200 without success, or another status such as 400; repeating the
    // same clip would not help.
    return Outcome::Refused;
}

QList<ClipRef> APIService::clipsOf(const APIDataResponse &response) {
    QList<ClipRef> clips;
    // An absent list gives the same empty result as an empty page, so callers that must tell them
    // apart have to look at the response.
    if (!response.content || !response.content->is_array()) return clips;
    for (const Json &element : *response.content)
        clips.append(std::make_shared<ModelClipDetails>(ModelClipDetails::fromJson(element)));
    return clips;
}

std::optional<qint64> APIService::storedClipOf(const APIDataResponse &response) {
    if (!response.content || !response.content->is_object()) return std::nullopt;
    const auto id = response.content->find("id");
    // Only a JSON integer counts: 12 is accepted, while "12" and 12.0 give no number.
    if (id == response.content->end() || !id->is_number_integer()) return std::nullopt;
    return id->get<qint64>();
}

// A coroutine that keeps its own copy of text, because the comparison below takes place after the
// request has been awaited.
QCoro::Task<APIService::CopyLookup> APIService::findCopiesOfThisPc(QString text) {
    Operation operation =
        clipList("findCopiesOfThisPc", "/Clip/Select/List", 0, text, Unauthorized::Silent);
    // These three settings, with the silent unauthorised reaction and the list's missing fail
    // alert, keep a background lookup from disturbing the user.
    operation.quietWhenUnreachable = true;
    operation.otherStatus = OtherStatus::Silent;
    operation.reportsFaults = false;
    const Delivery delivery = co_await deliver(std::move(operation));
    CopyLookup lookup;
    // An empty list counts as answered. The outbox relies on the difference: it may upload after
    // "no copies", but must wait after "could not ask".
    lookup.answered = delivery.reached && delivery.status == 200 && delivery.response.isSuccess();
    if (!lookup.answered) co_return lookup;
    const QString device = Utils::getDeviceString();
    if (delivery.response.content && delivery.response.content->is_array()) {
        for (const Json &item : *delivery.response.content) {
            // The try block covers one record, so a malformed one does not hide good matches after
            // it. clipsOf, by contrast, lets the exception end the whole page.
            try {
                ModelClipDetails clip = ModelClipDetails::fromJson(item);
                // The service's search also finds longer texts: "abc" would return "abcd", which
                // is rejected here. Records without a number are left out too, so users of the
                // result can dereference id without a check.
                if (clip.content == text && clip.deviceId == device && clip.id)
                    lookup.clips.append(std::move(clip));
            } catch (const std::exception &) {
                // A record that cannot be read is no match.
            }
        }
    }
    co_return lookup;
}

QCoro::Task<APIDataResponse> APIService::getClips(int nextPage, QString search) {
    return send(clipList("getClips", "/Clip/Select/List", nextPage, std::move(search),
                         Unauthorized::SignOut));
}

QCoro::Task<APIDataResponse> APIService::getFavouritesClips(int nextPage, QString search) {
    return send(clipList("getFavouritesClips", "/Clip/Select/Favorite", nextPage, std::move(search),
                         Unauthorized::SignOutAndSplash));
}

APIService::FirstPage APIService::firstPageAhead() {
    Operation operation =
        clipList("getClips", "/Clip/Select/List", 0, QString(), Unauthorized::Silent);
    operation.connectivity = ConnectivityCheck::SilentWhenOffline;
    operation.quietWhenUnreachable = true;
    operation.otherStatus = OtherStatus::Silent;
    operation.reportsFaults = false;
    const Delivery delivery = co_await deliver(std::move(operation));
    if (delivery.reached && delivery.status == 200 && delivery.response.isSuccess())
        co_return delivery.response;
    co_return std::nullopt;
}

QCoro::Task<APIDataResponse> APIService::viewLockedClip(QString password, qint64 id) {
    Operation operation = session("viewLockedClip",
                                  Request{"GET",
                                          QStringLiteral("/Clip/Select/Locked"),
                                          {{QStringLiteral("id"), QString::number(id)}},
                                          {}},
                                  Unauthorized::SignOut);
    // Goes with the password field below: the header set selects the password header and the field
    // supplies its value, keeping it out of the query.
    operation.headers = HeaderSet::SessionWithPassword;
    operation.password = std::move(password);
    operation.requiresStoredToken = true;
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::markClipAsFavorite(qint64 id) {
    Operation operation = clipChange("markClipAsFavorite", "PUT", "/Clip/Update/Favourite", id,
                                     Unauthorized::SignOutAndSplash);
    // The editor explains the favourite limit in a prompt of its own.
    operation.unshownMessages = {ServiceTexts::favouriteLimit};
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::deleteClip(qint64 id) {
    return send(clipChange("deleteClip", "DELETE", "/Clip/Delete", id, Unauthorized::SignOut));
}

QCoro::Task<APIDataResponse> APIService::clearClips() {
    // Built by hand because session() takes a finished request, whereas the user number here is
    // read only when the request is made.
    Operation operation;
    operation.name = QStringLiteral("clearClips");
    operation.request = [] {
        return Request{"DELETE",
                       QStringLiteral("/Clip/Clear"),
                       {{QStringLiteral("userId"), QString::number(sessionUserId())}},
                       std::nullopt};
    };
    operation.unauthorized = Unauthorized::SignOutAndSplash;
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::getStatistic() {
    Operation operation =
        session("getStatistic", Request{"GET", QStringLiteral("/Clip/Statistics"), {}, {}},
                Unauthorized::SignOutAndSplash);
    operation.failAlert = false;
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::getLinkedDevices(std::optional<QString> email) {
    Operation operation;
    operation.name = QStringLiteral("getLinkedDevices");
    operation.headers = HeaderSet::Anonymous;
    // A given address wins, even an empty one; the session is consulted only when the optional
    // holds nothing, and only once the request is made.
    operation.request = [email = std::move(email)] {
        return Request{"GET",
                       QStringLiteral("/Device/Select/List"),
                       {{QStringLiteral("email"), email ? *email : sessionEmail()}},
                       std::nullopt};
    };
    // Also reached from the sign-in page without a session: nothing to sign out of.
    operation.unauthorized = Unauthorized::Splash;
    return send(std::move(operation));
}

QCoro::Task<APIDataResponse> APIService::unlinkDevice(ModelDeviceDetails device) {
    // The whole device record is the body, and no session value is added to it.
    return send(
        anonymous("unlinkDevice",
                  Request{"PUT", QStringLiteral("/Device/Update/Inactive"), {}, device.toJson()}));
}
