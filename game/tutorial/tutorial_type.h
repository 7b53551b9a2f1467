#pragma once
// The tutorials by kind, as the tutorial engine names them. The numbers are the ones the remote switches
// of "tutorials" and the stored completed tutorials ("tp") carry, so the type lives with the account's
// records and the engine uses that one.

#include "game/account/tutorial_type.h"
