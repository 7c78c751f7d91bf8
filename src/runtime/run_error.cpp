#include "runtime/run_error.h"

namespace runtime {

void RaiseError(RunError code) { throw RaisedError{code, std::nullopt}; }

void RaiseErrorInPlace(RunError code, platform::FarAddress position) {
    throw RaisedError{code, position};
}

}  // namespace runtime
