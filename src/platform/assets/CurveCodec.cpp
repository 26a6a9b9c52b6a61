/*
 * Reads a curve from a JSON list of four-number keys and writes its keys back in the same layout.
 */
#include "platform/assets/FieldCodec.h"

#include "platform/math/Curve.h"

namespace tiedown {

void FieldCodec<Curve>::Read(const Json& value, Curve& out, LoadContext& context) {
  if (!value.is_array()) return context.Fail("expected a key list [[time, value, inTangent, outTangent], ...], got " +
                                             DescribeJson(value));
  std::vector<CurveKey> keys(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    LoadContext::Scope scope(context, i);
    float v[4];
    if (!ReadNumbers(value[i], v, 4, "[time, value, inTangent, outTangent]", context)) return;
    keys[i] = {v[0], v[1], v[2], v[3]};
  }
  // Assigned only after every key has been read, so a bad key leaves `out` as it was. An empty
  // list gives a curve built from no keys.
  out = Curve(std::move(keys));
}

Json FieldCodec<Curve>::Write(const Curve& curve, const ComponentRegistry&) {
  Json out = Json::array();
  for (const CurveKey& k : curve.Keys()) out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
  return out;
}

}  // namespace tiedown
