// Drovimax: keeps the capture driver's child-device entries in order.
#include "DrovimaxApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    return RunDrovimax(hInstance);
}
