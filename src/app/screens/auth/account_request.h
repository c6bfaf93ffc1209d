#pragma once

#include "models/model_auth_request.h"

// The body of a sign-in or sign-up: the typed account and this PC as the device that signs in.
ModelAuthRequest accountRequest(const QString &email, const QString &password,
                                const std::optional<QString> &name = std::nullopt);
