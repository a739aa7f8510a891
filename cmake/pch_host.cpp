// Holds a shared precompiled header; nothing links or runs it.
int main() { return 0; }
