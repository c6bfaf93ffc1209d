// Every record's JSON reader on one decoded value, then its written form: a reader may refuse a
// value (JsonReadError), never crash, and what it read must write back to JSON.
#include "models/api_data_response.h"
#include "models/json_read_error.h"
#include "models/json_text.h"
#include "models/model_auth_response.h"
#include "models/model_clip_details.h"
#include "models/model_clip_os_statistics.h"
#include "models/model_clip_statistics.h"
#include "models/model_device_details.h"
#include "models/model_plan_details.h"
#include "models/model_user_details.h"
#include "models/rv_update.h"

#include <cstddef>
#include <cstdint>

namespace {
// Runs one reader and its writer as a unit. A JsonReadError from either ends just this attempt, so
// the next record still gets its turn; any other exception leaves the fuzz entry point and stops
// the run as a finding.
template <typename Read> void attempt(Read read) {
    try {
        // The result is held as a value of its own because the record it came from is a temporary
        // inside the callback.
        const nlohmann::ordered_json written = read();
        (void)written.dump();
    } catch (const JsonReadError &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto decoded =
        JsonText::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!decoded.value) return 0;
    // All the readers share this one const value, so none can change what a later one sees, and
    // `decoded` outlives every callback that captures it.
    const nlohmann::ordered_json &json = *decoded.value;
    attempt([&] { return ModelClipDetails::fromJson(json).toJson(); });
    attempt([&] { return ModelClipDetails::fromJsonFromCapLetters(json).toJson(); });
    attempt([&] { return ModelDeviceDetails::fromJson(json).toJson(); });
    attempt([&] { return ModelUserDetails::fromJson(json).toJson(); });
    attempt([&] { return ModelPlanDetails::fromJson(json).toJson(); });
    attempt([&] { return ModelAuthResponse::fromJson(json).toJson(); });
    attempt([&] { return ModelClipStatistics::fromJson(json).toJson(); });
    attempt([&] { return ModelClipOSStatistics::fromJson(json).toJson(); });
    // This record names its pair fromMap and toMap, but the result must still convert to
    // ordered_json for attempt() to dump it.
    attempt([&] { return RVUpdate::fromMap(json).toMap(); });
    attempt([&] { return APIDataResponse::fromJson(json).toJson(); });
    return 0;
}
