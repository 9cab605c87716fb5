// kestran: the boot host and file store of the DAI.
#include "host/console/kestran.h"

int main() { return 0; }
