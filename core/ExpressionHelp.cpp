/*
 * Defines the one shared string that the header declares extern.
 */
#include "core/ExpressionHelp.h"

std::string TimeVariablesText;
