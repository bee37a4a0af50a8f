#pragma once
// The JSON value of the stored records: nlohmann/json's ordered_json, which
// keeps the order of object keys. Headers that only name it include this;
// code that builds or reads values includes "core/store/ordered_json.h".

#include <nlohmann/json_fwd.hpp>

namespace tiller::json {
using Json = nlohmann::ordered_json;
}  // namespace tiller::json
