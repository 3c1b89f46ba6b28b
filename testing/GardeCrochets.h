// A test that puts fakes in place of hooks keeps what was there and puts it
// back at the end of its scope: the hooks the program's units installed
// stay theirs for the tests that follow.
#pragma once

template <class Crochets> class GardeCrochets {
public:
    explicit GardeCrochets(Crochets &crochets) : crochets_(crochets), avant_(crochets) {}
    ~GardeCrochets() { crochets_ = avant_; }
    GardeCrochets(const GardeCrochets &) = delete;
    GardeCrochets &operator=(const GardeCrochets &) = delete;

private:
    Crochets &crochets_;
    Crochets avant_;
};
