// Loaded by the tests as "w32probe.dll", which the layer opens as libw32probe.so.
extern "C" int ProbeValue() { return 42; }
