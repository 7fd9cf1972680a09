#pragma once

// A traffic car's tail lamps, shown only as light trails. The car's effect hub owns it.
class clOtherCarLamp {
public:
    virtual ~clOtherCarLamp() = default;

    virtual void setDrawFlag(bool draw) = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
};
