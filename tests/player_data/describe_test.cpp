// What `lanerunner prefs decode` shows for each kind of stored value.
#include <gtest/gtest.h>

#include "player_data/prefs_describe.h"

using engine::PrefValue;

TEST(PrefsDecode, ShowsTheTypeAndValuesOrTheCodecsRefusal) {
  struct Row {
    PrefValue stored;
    const char* json;
  };
  // Accepted rows come first and give a type and values; refused rows give an error and a log
  // instead. JSON has no NaN number, so that element is expected as text. A value with a type but
  // no elements is an empty list, not an error.
  const Row rows[] = {
      {std::string("AQEAAAACAAAA"), R"({"type":"Int32","values":[1,2]})"},
      {std::string("AAAAgD8AAAA/AAAAAAAAgD8="), R"({"type":"Float","values":[1.0,0.5,0.0,1.0]})"},
      {std::string("BAAAgD8AAABA"), R"({"type":"Vector2","values":[[1.0,2.0]]})"},
      {std::string("AgMAAAAF"), R"({"type":"Bool","values":[true,false,true]})"},
      {std::string("AwIB|abc"), R"({"type":"String","values":["ab","c"]})"},
      {std::string("AAAAwH8="), R"({"type":"Float","values":["NaN"]})"},
      {std::string("AQ=="), R"({"type":"Int32","values":[]})"},
      {std::string("AgkAAAAB"), R"({"error":"refused by the codec","log":"Corrupt preference file for k"})"},
      {std::string("BAAAgD8="), R"({"error":"refused by the codec","log":"Corrupt preference file for k"})"},
      {std::string("CQ=="), R"({"error":"unknown array type 9","log":"Corrupt preference file for k"})"},
      {std::string("hello"), R"({"error":"not a packed array","log":"Corrupt preference file for k"})"},
      {int32_t{5}, R"({"error":"holds an int, not a packed array","log":"Corrupt preference file for k"})"},
  };
  // Comparing dump() output checks exact text, so member order and spellings such as 1.0 count
  // too. The k in the expected logs is the key passed here.
  for (const Row& r : rows) EXPECT_EQ(player_data::DecodeToJson("k", &r.stored).dump(), r.json);
  EXPECT_EQ(player_data::DecodeToJson("k", nullptr).dump(), R"({"error":"no such key"})");
}
