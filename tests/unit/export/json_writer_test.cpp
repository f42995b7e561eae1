// The JSON writer (json_writer.h): commas across nesting and across
// records, every kind of value, and documents larger than a piece.
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace {

// What the writer hands over, piece by piece.
struct Pieces {
  std::vector<std::string> pieces;
  OutputSink sink = [this](std::string_view piece) { pieces.emplace_back(piece); };
  std::string Whole() const {
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    return whole;
  }
};

TEST(JsonWriter, CommasFollowNestingAcrossRecords) {
  Pieces out;
  JsonWriter json(out.sink);
  // An array begun in one record and filled in others, empty containers,
  // a key whose value comes in the next record.
  JsonRecord r = json.Record(64);
  r.BeginObject().Key("list").BeginArray();
  json.Commit(r);
  for (int i = 0; i < 3; ++i) {
    JsonRecord element = json.Record(64);
    element.BeginObject().Key("i").Integer(i).Key("empty").BeginArray().EndArray().EndObject();
    json.Commit(element);
  }
  r = json.Record(64);
  r.EndArray().Key("none").BeginObject().EndObject().Key("after");
  json.Commit(r);
  r = json.Record(64);
  r.BeginArray().Integer(1).BeginArray().Integer(2).EndArray().Integer(3).EndArray().EndObject();
  json.Commit(r);
  json.Finish();
  EXPECT_EQ(out.Whole(), R"({"list":[{"i":0,"empty":[]},{"i":1,"empty":[]},{"i":2,"empty":[]}],)"
                         R"("none":{},"after":[1,[2],3]})"
                         "\n");
}

TEST(JsonWriter, ValuesOfEveryKind) {
  Pieces out;
  JsonWriter json(out.sink);
  JsonRecord r = json.Record(512);
  r.BeginArray()
      .String("say \"hi\"\n\xff")
      .Escaped(R"("as is")")
      .Number(0.1)
      .Number(1e300 * 1e10)
      .Number(std::numeric_limits<double>::quiet_NaN())
      .Number(-0.25)
      .Integer(-9223372036854775807LL - 1)
      .IntegerOrNull(7, -1)
      .IntegerOrNull(-1, -1)
      .Bool(true)
      .Bool(false)
      .Null()
      .EndArray();
  json.Commit(r);
  json.Finish();
  EXPECT_EQ(out.Whole(),
            R"(["say \"hi\"\n\ufffd","as is",0.1,null,null,-0.25,-9223372036854775808,7,)"
            R"(null,true,false,null])"
            "\n");
}

// A document of many records and one record larger than the block: handed
// over in pieces of at most about kOutputPiece beyond the largest record, whole.
TEST(JsonWriter, LargeDocumentsComeOutWholeInPieces) {
  Pieces out;
  JsonWriter json(out.sink);
  // A record larger than a piece, among enough small ones for several.
  const std::string huge(kOutputPiece + kOutputPiece / 2, 'x');
  const int count = static_cast<int>(kOutputPiece / 2);
  std::string expected = "[";
  JsonRecord r = json.Record(1);
  r.BeginArray();
  json.Commit(r);
  for (int i = 0; i < count; ++i) {
    JsonRecord element = json.Record(64);
    element.Key("n").Integer(i);  // keys in an array: the writer checks no grammar
    json.Commit(element);
    expected += (i == 0 ? "" : ",") + std::string("\"n\":") + std::to_string(i);
    if (i == count / 2) {
      JsonRecord big = json.Record(JsonStringMost(huge.size()) + 1);
      big.String(huge);
      json.Commit(big);
      expected += ",\"" + huge + "\"";
    }
  }
  r = json.Record(1);
  r.EndArray();
  json.Commit(r);
  json.Finish();
  expected += "]\n";
  EXPECT_EQ(out.Whole(), expected);
  EXPECT_GT(out.pieces.size(), 3u);
  for (const std::string& piece : out.pieces)
    EXPECT_LE(piece.size(), huge.size() + 2 * kOutputPiece);
}

}  // namespace
