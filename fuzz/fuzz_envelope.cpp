// An answer body as the request pipeline reads it: decoded with the depth limit, read as the
// envelope, and its content read as a clip page, a device list and the usage figures, the way the
// operations use it.
#include "models/api_data_response.h"
#include "models/json_read_error.h"
#include "models/json_text.h"
#include "models/model_clip_details.h"
#include "models/model_clip_statistics.h"
#include "models/model_device_details.h"

#include <cstddef>
#include <cstdint>

namespace {
template <typename Record> void readList(const nlohmann::ordered_json &content) {
    if (!content.is_array()) return;
    for (const auto &element : content) {
        try {
            (void)Record::fromJson(element).toJson().dump();
        } catch (const JsonReadError &) {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto decoded =
        JsonText::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!decoded.value) return 0;
    APIDataResponse envelope;
    try {
        envelope = APIDataResponse::fromJson(*decoded.value);
    } catch (const JsonReadError &) {
        return 0;
    }
    (void)envelope.isSuccess();
    (void)envelope.toJson().dump();
    if (!envelope.content) return 0;
    readList<ModelClipDetails>(*envelope.content);
    readList<ModelDeviceDetails>(*envelope.content);
    try {
        (void)ModelClipStatistics::fromJson(*envelope.content).toJson().dump();
    } catch (const JsonReadError &) {
    }
    return 0;
}
