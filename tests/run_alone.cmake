# Read by ctest after the discovered tests: the tests that decode 16 MiB or a hundred thousand
# combatants (seconds of one core each) run alone, so that no test that waits on the feed worker,
# its stop or its pause runs beside them.
foreach(test IN LISTS feed_tests_TESTS)
  if(test MATCHES "SixteenMebibytes|SixteenMiB|HundredThousand")
    set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()
