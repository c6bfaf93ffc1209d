#include "services/auth_service.h"

#include "core/logging.h"
#include "core/task_helpers.h"
#include "models/json_fields.h"
#include "models/json_read_error.h"
#include "models/service_texts.h"
#include "services/api_service.h"
#include "services/encryption_service.h"
#include "services/preference_keys.h"
#include "services/preference_store.h"
#include "services/request_pipeline.h"
#include "utils/alerts.h"

using namespace RequestPipeline;
using Json = nlohmann::ordered_json;

namespace {

Operation accountOperation(const char *name, Unauthorized unauthorized) {
    Operation operation;
    operation.name = QString::fromLatin1(name);
    operation.connectivity = ConnectivityCheck::None;
    operation.unauthorized = unauthorized;
    return operation;
}

// content.accountResult.content.userDetails.name of the token check's answer.
QString nameFromVerification(const APIDataResponse &result) {
    // level points into result and copies nothing, so result must stay alive during the walk.
    const Json *level = result.content ? &*result.content : nullptr;
    std::string path = "content";
    // Each round checks the level reached so far before stepping down, and path names that level.
    // If accountResult is missing, the second round throws with "content.accountResult"; the check
    // after the loop covers userDetails.
    for (const char *key : {"accountResult", "content", "userDetails"}) {
        if (!level || !level->is_object()) throw JsonReadError(path, "an object");
        level = JsonFields::presentValue(*level, key);
        path += std::string(".") + key;
    }
    if (!level || !level->is_object()) throw JsonReadError(path, "an object");
    const std::optional<QString> name = JsonFields::readText(*level, "name");
    if (!name) throw JsonReadError(path + ".name", "a text");
    return *name;
}

QCoro::Task<bool> changePassword(QString oldPassword, QString newPassword) {
    // The answer handler writes to this local by reference. That works because the coroutine stays
    // suspended in co_await, with its locals alive, until send() has finished.
    bool updated = false;
    Operation operation = accountOperation("updatePassword", Unauthorized::Splash);
    operation.request = [oldPassword, newPassword] {
        const auto session = Session::current();
        // Without a session or user the address is an empty optional, and the request is still
        // built.
        const std::optional<QString> email =
            session && session->user ? session->user->email : std::nullopt;
        Json body = Json::object();
        body["userEmail"] = JsonFields::toValue(email);
        body["oldPassword"] = oldPassword.toStdString();
        body["newPassword"] = newPassword.toStdString();
        return Request{"PUT", QStringLiteral("/Auth/Update/Password"), {}, body};
    };
    // Turns off the pipeline's own alert so that a refusal is not reported twice.
    operation.failAlert = false;
    // The service's own wording of a refusal varies; the screen always says the same.
    operation.onOk = [&updated](const APIDataResponse &result) {
        if (result.isFail()) {
            Utils::showDefaultAlert(QStringLiteral("Provided Credentials doesn't Match. Please "
                                                   "Recheck your Inputs and Try Again"));
        } else if (result.isSuccess()) {
            Utils::showDefaultAlert(QStringLiteral("Password Updated"), false);
            // Changing the password ends every session of the account, this one included.
            startSignOut(SignOutCause::PasswordChanged);
            // Set only on success, so a refusal, another status or a lost connection all return
            // false to the screen.
            updated = true;
        }
    };
    operation.otherStatus = OtherStatus::Silent;
    co_await send(std::move(operation));
    co_return updated;
}

QCoro::Task<> fetchName() {
    Operation operation =
        accountOperation("sendVerificationRequestToGetUpdatedName", Unauthorized::Splash);
    operation.request = [] {
        return Request{"GET", QStringLiteral("/Auth/Verification"), {}, std::nullopt};
    };
    operation.failAlert = false;
    operation.onOk = [](const APIDataResponse &result) {
        // Returning here leaves the previously stored name in place.
        if (result.isFail()) {
            qCInfo(lcNet) << "the account's name was not sent";
            return;
        }
        // The name is read and encrypted before set() runs, so an answer of the wrong shape throws
        // without touching the stored value. Whoever reads this preference has to decrypt it.
        PreferenceStore::set(PreferenceKeys::name,
                             EncryptionService::encrypt(nameFromVerification(result)));
    };
    operation.otherStatus = OtherStatus::Silent;
    co_await send(std::move(operation));
}

QCoro::Task<> rename(QString name) {
    // A successful rename does not update the stored name here;
    // sendVerificationRequestToGetUpdatedName() is what refreshes it.
    Operation operation = accountOperation("updateUser", Unauthorized::SignOutAndSplash);
    operation.request = [name] {
        return Request{
            "PUT", QStringLiteral("/User/Update"), {{QStringLiteral("name"), name}}, std::nullopt};
    };
    operation.failAlert = false;
    // An envelope that is neither a failure nor a success shows nothing.
    operation.onOk = [](const APIDataResponse &result) {
        if (result.isFail())
            Utils::showDefaultAlert();
        else if (result.isSuccess())
            Utils::showDefaultAlert(QStringLiteral("User name updated successfully"), false);
    };
    operation.otherStatus = OtherStatus::Silent;
    co_await send(std::move(operation));
}
} // namespace

// The member operations hand over to free ones at once, so that nothing touches the object after
// the request has started.
QCoro::Task<bool> AuthService::updatePassword(QString oldPassword, QString newPassword) {
    return changePassword(std::move(oldPassword), std::move(newPassword));
}

QCoro::Task<> AuthService::sendVerificationRequestToGetUpdatedName() {
    return fetchName();
}

QCoro::Task<> AuthService::updateUser(QString name) {
    return rename(std::move(name));
}

QCoro::Task<APIDataResponse> AuthService::deleteUser(QString code) {
    // Unlike the operations above, this one keeps the default alerts and adds no answer handler,
    // so the caller judges the returned envelope.
    Operation operation = accountOperation("deleteUser", Unauthorized::SignOut);
    operation.request = [code = std::move(code)] {
        return Request{"DELETE",
                       QStringLiteral("/Auth/Delete"),
                       {{QStringLiteral("code"), code}},
                       std::nullopt};
    };
    return send(std::move(operation));
}

QCoro::Task<SignInAnswer> AuthService::signIn(ModelAuthRequest request) {
    SignInAnswer answer;
    try {
        const APIDataResponse response = co_await APIService::signIn(std::move(request));
        answer.message = response.message.value_or(QString());
        if (response.isSuccess()) {
            if (!response.content || !response.content->is_object())
                throw JsonReadError("content", "object");
            answer.session = ModelAuthResponse::fromJson(*response.content);
            answer.outcome = SignInAnswer::Outcome::SignedIn;
        } else if (answer.message.contains(ServiceTexts::emailNotVerified)) {
            answer.outcome = SignInAnswer::Outcome::EmailNotVerified;
        } else if (answer.message.contains(ServiceTexts::deviceLimit)) {
            answer.outcome = SignInAnswer::Outcome::DeviceLimitReached;
        }
    } catch (const std::exception &error) {
        Failure::handle(QStringLiteral("AuthService::signIn"), error, Failure::Notice::ErrorText);
        answer = SignInAnswer{};
    }
    co_return answer;
}
