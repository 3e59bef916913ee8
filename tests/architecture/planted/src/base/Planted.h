// A header that reaches above its layer: the check must refuse it.
#pragma once
#include "app/logic/Planted.h"
