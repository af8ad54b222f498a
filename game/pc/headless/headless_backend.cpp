// The headless backend: virtual clock, scripted input, PNG captures.
