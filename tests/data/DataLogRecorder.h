#pragma once
#include "tests/support/LogRecorder.h"

using DataLogRecorder = tv3test::LogRecorder;
