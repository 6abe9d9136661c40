// The car catalogue (content/cars.json): any bytes give the cars or one line saying what is wrong.
#include "content/car_catalogue.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Fixture& f = fuzzing::Fixture::Instance();
    f.engine().log().Clear();
    f.Put("cars.json", data, size);
    const std::string path = f.Path("cars.json");
    std::string error;
    auto loaded = game::LoadCarCatalogue(path, &error);
    if (!loaded && error.empty())
        fuzzing::Fail("refused without a reason");
    return 0;
}
