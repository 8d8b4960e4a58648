#include "tests/kscore/model/ModelTestSupport.h"
