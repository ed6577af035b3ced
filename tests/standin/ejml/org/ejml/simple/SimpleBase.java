// test scaffolding: stands in for the matrix library EJML, whose class the stand-in parser's RNN
// models load, as the real ones do.
package org.ejml.simple;

public class SimpleBase {}
