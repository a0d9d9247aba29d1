// Checks that a call throws a given exception type with an exact message.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>

namespace tavrin::test {

// Exception must be given explicitly, while Fn is deduced. Exception is caught first, so a
// matching type, or one derived from it, is judged only by its exact message.
template <class Exception, class Fn>
::testing::AssertionResult throwsWithMessage(Fn&& fn, const std::string& expected) {
  try {
    fn();
  } catch (const Exception& e) {
    if (expected == e.what()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "message was \"" << e.what() << "\", expected \"" << expected << "\"";
  } catch (const std::exception& e) {
    // Any other std::exception fails and reports its implementation-defined type name.
    return ::testing::AssertionFailure() << "threw " << typeid(e).name() << " \"" << e.what() << "\"";
  } catch (...) {
    return ::testing::AssertionFailure() << "threw something that is not a std::exception";
  }
  // Reached only when fn returns normally.
  return ::testing::AssertionFailure() << "did not throw; expected \"" << expected << "\"";
}

}  // namespace tavrin::test
