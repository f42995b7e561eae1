// JSON documents written a record at a time, as the report's JSON
// (call_tree_json.h) and the comparison's (diff_writers.h) are: objects,
// arrays, keys, strings, numbers and literals, with no blank between two
// tokens, strings and numbers as json_text.h writes them. The commas between
// members and elements are the writer's: a token knows whether one goes
// before it.
//
// A record is written into room made for it once, so that each token is a
// copy of known size with no check of the room left; the caller sizes the
// room for the most the record's tokens take (JsonStringMost for a string,
// kJsonNumberMost for a number, kNumberMost for a whole number, the key's
// length + 4 for a key, 1 for each bracket and comma):
//
//   JsonWriter json(sink);
//   JsonRecord r = json.Record(64 + JsonStringMost(name.size()));
//   r.BeginObject().Key("name").String(name).Key("calls").Integer(calls);
//   json.Commit(r);
//   ...
//   json.Finish();
#pragma once

#include <cstddef>
#include <string_view>

#include "chunked_output.h"
#include "json_text.h"

class JsonWriter;

// The tokens of one record, written from where its room begins.
class JsonRecord {
 public:
  JsonRecord& BeginObject() { return Open('{'); }
  JsonRecord& EndObject() { return Close('}'); }
  JsonRecord& BeginArray() { return Open('['); }
  JsonRecord& EndArray() { return Close(']'); }

  // A member's key, `"key":`; the value follows.
  template <std::size_t N>
  JsonRecord& Key(const char (&key)[N]) {
    Comma();
    *p_++ = '"';
    p_ = Put(p_, key);
    p_ = Put(p_, "\":");
    comma_ = false;
    return *this;
  }

  // Any bytes as a JSON string (AppendJsonString).
  JsonRecord& String(std::string_view text) {
    Comma();
    p_ = PutJsonString(p_, text);
    return Value();
  }

  // A string literal escaped already, quotes included.
  JsonRecord& Escaped(std::string_view literal) {
    Comma();
    p_ = Put(p_, literal);
    return Value();
  }

  // A number in its shortest exact form, null when not finite (PutJsonNumber).
  JsonRecord& Number(double value) {
    Comma();
    p_ = PutJsonNumber(p_, value);
    return Value();
  }

  JsonRecord& Integer(long long value) {
    Comma();
    p_ = PutNumber(p_, value);
    return Value();
  }

  // The whole number, or null where it is `absent`.
  JsonRecord& IntegerOrNull(long long value, long long absent) {
    return value == absent ? Null() : Integer(value);
  }

  JsonRecord& Bool(bool value) {
    Comma();
    p_ = value ? Put(p_, "true") : Put(p_, "false");
    return Value();
  }

  JsonRecord& Null() {
    Comma();
    p_ = Put(p_, "null");
    return Value();
  }

 private:
  friend class JsonWriter;
  JsonRecord(char* p, bool comma) : p_(p), comma_(comma) {}

  // A comma when a member or an element came before, written always and
  // kept only then, so that the choice costs no branch.
  void Comma() {
    *p_ = ',';
    p_ += comma_ ? 1 : 0;
  }
  JsonRecord& Open(char bracket) {
    Comma();
    *p_++ = bracket;
    comma_ = false;
    return *this;
  }
  JsonRecord& Close(char bracket) {
    *p_++ = bracket;
    return Value();
  }
  JsonRecord& Value() {
    comma_ = true;
    return *this;
  }

  char* p_;     // where the next byte goes
  bool comma_;  // whether the next member or element needs a comma before it
};

// One JSON document handed to a sink in pieces of about kOutputPiece.
class JsonWriter {
 public:
  explicit JsonWriter(const OutputSink& sink) : block_(sink) {}

  // A piece of a document from within it, handed over `piece` bytes at a
  // time: `comma` says whether a member or an element came before (see
  // WriteInParts in parted_output.h).
  JsonWriter(const OutputSink& sink, bool comma, std::size_t piece)
      : block_(sink, piece), comma_(comma) {}

  // A record with room for `most` bytes; Commit ends it. One record at a
  // time.
  JsonRecord Record(std::size_t most) { return JsonRecord(block_.Room(most), comma_); }

  // Ends `record`: its bytes become part of the document.
  void Commit(const JsonRecord& record) {
    block_.Commit(record.p_);
    comma_ = record.comma_;
  }

  // Ends the document with a line end and hands over what is left.
  void Finish() {
    block_.Commit(Put(block_.Room(1), "\n"));
    block_.Finish();
  }

  // Ends a piece of a document, which goes on after it: hands over what is
  // left.
  void FinishPiece() { block_.Finish(); }

 private:
  OutputBlock block_;
  bool comma_ = false;  // the last record's: whether the next token needs a comma
};
