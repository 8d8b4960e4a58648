#pragma once
// Asks the user for a COM port number; the COM-port chooser dialog answers it, tests a script.

class IComPortChooser
{
public:
    // The port shown first comes in; true with the chosen number when the user confirmed.
    virtual bool ChooseComPort(int &port) = 0;

protected:
    ~IComPortChooser() = default;
};
