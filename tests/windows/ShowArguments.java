// test scaffolding: writes each argument after the first, as Java's launcher gave it, into the
// file the first names, in UTF-8, one a line.
import java.io.FileOutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;

public final class ShowArguments {
  public static void main(String[] arguments) throws Exception {
    try (Writer out =
             new OutputStreamWriter(new FileOutputStream(arguments[0]), StandardCharsets.UTF_8)) {
      for (int i = 1; i < arguments.length; ++i) out.write(arguments[i] + "\n");
    }
  }
}
