// Headless simulator (placeholder until the session exists).
int main() { return 0; }
