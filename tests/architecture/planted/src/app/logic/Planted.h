// The header the planted include reaches for.
#pragma once
