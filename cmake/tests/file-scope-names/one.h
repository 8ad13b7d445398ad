/*
 * TEST(Suite, Name) becomes void SuiteName(); TOne declares two members.
 */
#pragma once
#define TEST(Suite, Name) void Suite##Name()
struct TOne {
  int Count() const;
  int Alone();
};
