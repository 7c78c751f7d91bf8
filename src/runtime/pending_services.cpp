#include "runtime/pending_services.h"

#include "runtime/frame.h"

namespace runtime {

void WriteCurrentOutput(Runtime&, uint8_t) {}

}  // namespace runtime
