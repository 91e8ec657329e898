#include "services/task.h"

#include <sys/resource.h>
#include <unistd.h>

namespace kivora::detail {

void lowerThisThreadsPriority()
{
    // Per thread on Linux: the thread's own id names it to setpriority.
    setpriority(PRIO_PROCESS, id_t(gettid()), 19);
}

} // namespace kivora::detail
