/*
 * Writes the fault report body; the exception's content comes from RVException::toJson.
 */
#include "models/model_exception_api_insert.h"

using Json = nlohmann::ordered_json;

Json ModelExceptionAPIInsert::toJson() const {
    Json json = Json::object();
    if (exception) json["Exception"] = exception->toJson();
    json["Inputs"] = nullptr;
    return json;
}
