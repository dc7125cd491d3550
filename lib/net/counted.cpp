#include "net/counted.h"

#include "base/assert.h"

void Counted::DropReference() {
  ASSERT(mRefCnt > 0);
  if (--mRefCnt == 0) {
    Dispose();
  }
}
